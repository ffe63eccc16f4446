// The work-order list over a small fixture on both engines: the filters, the
// grouped view with a status filter, an order applied twice, the content
// search and the layout kept in the INI file.

#include "workorders/lists/ListaOrdenes.h"

#include "printing/ExportarListas.h"

#include "platform/core/ClsArchivoIni.h"
#include "platform/database/ClsBaseDatos.h"
#include "session/Ayudantes.h"
#include "platform/database/OrdenTexto.h"
#include "session/FormatoRegional.h"
#include "session/ModGlobal.h"
#include "session/SesionGlobal.h"
#include "support/FechaCortaDePrueba.h"
#include "support/IdiomaDePrueba.h"
#include "support/LeeLibro.h"
#include "support/AvisosGuionados.h"
#include "support/BaseDePrueba.h"
#include "support/PlanDeConsulta.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tarvisol;
using namespace tarvisol::ordenes;
using db::ClsBaseDatos;

namespace {

// Builds the key a listed order carries: the voucher type padded to four characters, the
// thirteen-character number, a blank and the complement. clave("000100000001X") gives "
// OT000100000001X 0". contenido() takes the number back out with mid(4, 13), so the two layouts
// have to change together.
QString clave(const char *numero)
{
    return QStringLiteral("  OT") + QLatin1String(numero) + QStringLiteral(" 0");
}

// One V_MV_CPTE row of the fixture, bound field by field in siembra(). The texts go through
// QLatin1String, while the literals with accents are stored by the compiler in the source's
// encoding, so a new expectation on an accented text needs care.
struct Fila
{
    const char *numero;
    const char *cuenta;
    // Bound twice, as FECHA and as FECHAESTINICIO, so a fixture order has equal load and start
    // dates until a test updates one of them.
    const char *inicio; // estimated start
    const char *tecnico;
    const char *matricula;
    double importe;
    // A QVariant and not an int, so that order 7 can hold no value beside the 0 and 1 of the
    // others.
    QVariant anulada;
    int finalizada;
    const char *nombre;
    const char *comentarios;
};

// Seven work orders and a work request. 1 and 2 pending, 3 finished, 4
// finished and invoiced once, 5 pending and invoiced twice, 6 cancelled,
// 7 with no cancelled flag at all.
bool siembra(ClsBaseDatos &s)
{
    // The tests sum these amounts: the five orders that are not cancelled and have a flag give 100
    // + 200 + 300 + 400 + 500 = 1500. Orders 6 and 7 would add 600 and 700, so a wrongly included
    // one shows in the total. Changing an amount, an account or a start date here means redoing
    // the expected totals, groups and row positions further down.
    const Fila filas[] = {
        { "000100000001X", "C1", "2026-03-10 08:00:00", "   1", "AAA111", 100, 0, 0, "ACME",
            "Descuento 100% aplicado" },
        { "000200000002X", "C1", "2026-03-15 17:30:00", "   2", "BBB222", 200, 0, 0, "Beta",
            "Revisión" },
        { "000100000003X", "C2", "2026-03-20 09:00:00", "   1", "CCC333", 300, 0, 1, "Gamma",
            "Cambio" },
        { "000100000004X", "C2", "2026-04-01 09:00:00", "   1", "DDD444", 400, 0, 1, "Delta",
            "Cambio" },
        { "000300000005X", "C3", "2026-04-02 09:00:00", "   1", "EEE555", 500, 0, 0, "Epsilon",
            "Service" },
        { "000100000006X", "C1", "2026-03-11 09:00:00", "   1", "FFF666", 600, 1, 0, "ACME",
            "Anulada" },
        { "000100000007X", "C1", "2026-03-12 09:00:00", "   1", "GGG777", 700, QVariant(), 0,
            "ACME", "Sin marca" },
    };
    // The orders go in before the statements below because several of those update the rows
    // inserted here. The first refused insert ends the seeding with false, which abre() hands to
    // the QVERIFY of the test.
    for (const Fila &f : filas) {
        if (!s.Ejecutar(QStringLiteral(
                            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, "
                            "SUCURSALCUENTA, FECHA, FECHAESTINICIO, IDTECNICO, MATRICULA, "
                            "IMPORTE, ANULADA, FINALIZADA, NOMBRE, COMENTARIOS, CODIGOMANT) "
                            "VALUES ('OT', ?, 0, ?, '0000', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'M1')"),
                { QLatin1String(f.numero), QLatin1String(f.cuenta),
                    QLatin1String(f.inicio), QLatin1String(f.inicio), QLatin1String(f.tecnico),
                    QLatin1String(f.matricula), f.importe, f.anulada, f.finalizada,
                    QLatin1String(f.nombre), QLatin1String(f.comentarios) }))
            return false;
    }
    // These rows hang on the orders by number. Order 1 gets a budget of 75.5 through PRCOSTO, a
    // schedule and two statuses; orders 4 and 5 get their invoices through MV_APLICACION. Order 5
    // also has a later status row for a task, which must not pass for the order's own status. The
    // first UPDATE writes the NULL flag of order 7 in plain SQL, whatever the insert made of its
    // empty QVariant.
    const QStringList sql = {
        "UPDATE V_MV_CPTE SET ANULADA = NULL WHERE IDCOMPROBANTE = '000100000007X'",
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, NOMBRE, FINALIZADA, ANULADA) "
        "VALUES ('NP', '000100000008X', 0, 'ACME', 0, 0)",
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IMPORTE) VALUES "
        "('PR', '000100000090P', 0, 75.5)",
        "UPDATE V_MV_CPTE SET PRCOSTO = '000100000090P' WHERE IDCOMPROBANTE = '000100000001X'",
        "INSERT INTO V_MA_MANTENIMIENTOS (CODIGO, DESCRIPCION) VALUES ('M1', 'Compresor')",
        "INSERT INTO V_TA_TECNICOS (IDTECNICO, NOMBRE) VALUES ('   1', 'Ana'), ('   2', 'Luis')",
        "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES "
        "('FC', '000100000001A', 'OT', '000100000004X'), "
        "('FC', '000100000002A', 'OT', '000300000005X'), "
        "('FC', '000100000003A', 'OT', '000300000005X')",
        "INSERT INTO V_TA_STATUS (CODIGOESTADO, DESCRIPCION, COLOR) VALUES "
        "('   1', 'PENDIENTE', ''), ('   2', 'INICIADO', '255'), ('   3', 'FINALIZADO', '')",
        "INSERT INTO V_MV_STATUS (NROMOV, UNEGOCIO, TC, IDCOMPROBANTE, IDTAREA, IDESTADO, "
        "FECHAHORA, SECUENCIA) VALUES "
        "(1, '0001', 'OT', '000100000001X', '', '   1', '2026-03-01 08:00:00', 0), "
        "(2, '0001', 'OT', '000100000001X', '', '   2', '2026-03-02 08:00:00', 0), "
        "(3, '0001', 'OT', '000200000002X', '', '   1', '2026-03-02 08:00:00', 0), "
        "(4, '0001', 'OT', '000100000004X', '', '   3', '2026-03-02 08:00:00', 0), "
        "(5, '0001', 'OT', '000300000005X', '', '   2', '2026-03-02 08:00:00', 0), "
        "(6, '0001', 'OT', '000300000005X', '  10', '   1', '2026-03-09 08:00:00', 1)",
        "INSERT INTO V_MV_CRONOGRAMA (IdComprobante, IdComprobanteOrigen, Principal, "
        "Frecuencia, Cada, Repeticiones, Total_Repeticiones) VALUES "
        "('000100000001X', '000100000001X', 1, 'M', 2, 3, 1)",
        "INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, DESCRIPCION) "
        "VALUES ('OT', '000100000003X', 0, 'ZQ9', 'Desarme')",
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, "
        "DESCRIPCION) VALUES ('OT', '000200000002X', 0, 'ART-77', 'Filtro')",
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, OBSERVACION) VALUES "
        "('OT', '000100000004X', 0, 'El cliente dijo ''urgente'' dos veces')",
    };
    for (const QString &q : sql)
        if (!s.Ejecutar(q))
            return false;
    return true;
}

// The keys of the orders in a result, without the account headers of the grouped view. They come
// back sorted, so a comparison says which orders were read and not in which sequence; expected
// lists have to be written in ascending key order, branch 0003 after 0002 after 0001.
QStringList clavesDe(const ResultadoOrdenes &r)
{
    QStringList c;
    for (const FilaOrden &f : r.filas)
        if (!f.cabecera)
            c << f.clave;
    c.sort();
    return c;
}

} // namespace

// Most of these tests are data driven, with the engine as first column. Such a test creates its
// own BaseDePrueba, opens it through abre() and then calls the list's functions, which reach the
// database through ModGlobal and not through a parameter. The state shared between tests is
// therefore process-wide, and init() and cleanup() reset it around each one.
class TestListaOrdenes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_datos;

    // The session has to be open before the seeding, since ModGlobal::BaseDatos() is the
    // connection both the fixture and the list use. With the short circuit a failed opening skips
    // siembra() altogether.
    bool abre(prueba::BaseDePrueba &b)
    {
        return prueba::AbreSesionGlobal(b) && siembra(ModGlobal::BaseDatos());
    }

private slots:
    void init()
    {
        ModGlobal::ReiniciaProceso();
        // Sends the INI file to the temporary folder, so the tests neither read nor overwrite a
        // layout kept on the machine that runs them.
        ClsArchivoIni::setCarpeta(m_datos.path());
        // The temporary folder lives as long as the test object, so a file written by one test
        // would still be there for the next one. disposicionIni() relies on starting without it
        // when it checks that a key is absent.
        QFile::remove(ClsArchivoIni::RutaDe(QLatin1String(ModGlobal::ArchivoIniPrograma)));
    }
    // QtTest calls this even when a test function stopped at a failed check, so the session values
    // it had set do not reach the next data row.
    void cleanup() { ModGlobal::ReiniciaProceso(); }

    void filtros_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("matricula");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QStringList>("tecnicos");
        QTest::addColumn<QStringList>("claves");
        QTest::addColumn<double>("total");
        // A plain table row, crossed with the engines at the end of the function. Filter texts
        // left empty mean that filter is not in use. A negative total marks a case in which the
        // number of orders is checked and not which ones they are.
        struct Caso
        {
            const char *nombre;
            int estado;
            const char *desde, *hasta, *cliente, *matricula, *top;
            QStringList tecnicos;
            QStringList claves;
            double total;
        };
        // Orders 1 and 2, the pending ones, worth 100 + 200 = 300. Order 5 is not finished either,
        // but its invoices take it out of this state.
        const QStringList p = { clave("000100000001X"), clave("000200000002X") };
        // Sorted by key as clavesDe() returns them, hence order 2 of branch 0002 after order 4 of
        // branch 0001.
        const QStringList todas = { clave("000100000001X"), clave("000100000003X"),
            clave("000100000004X"), clave("000200000002X"), clave("000300000005X") };
        // The state numbers select pending (0), finished (1), everything (2) and invoiced (3).
        // Finished yields order 3 alone, because order 4 is finished but invoiced. Pending and
        // finished both total 300, so the total would not tell them apart and the keys are
        // compared too. Limits that are not dates, and a customer of blanks, leave the result as
        // if they were not given. The customer with an apostrophe must give an empty list and not
        // a failed statement.
        const Caso casos[] = {
            { "pendientes", 0, "", "", "", "", "", {}, p, 300 },
            { "finalizadas", 1, "", "", "", "", "", {}, { clave("000100000003X") }, 300 },
            // Invoiced, finished or not; the order applied twice counts once.
            { "facturadas", 3, "", "", "", "", "", {},
                { clave("000100000004X"), clave("000300000005X") }, 900 },
            { "todas", 2, "", "", "", "", "", {}, todas, 1500 },
            // An order that starts late on the last day is in the range.
            { "ultimo dia entero", 2, "15/03/2026", "15/03/2026", "", "", "", {},
                { clave("000200000002X") }, 200 },
            { "rango", 2, "10/03/2026", "20/03/2026", "", "", "", {},
                { clave("000100000001X"), clave("000100000003X"), clave("000200000002X") },
                600 },
            { "fecha que no es fecha", 0, "abc", "32/13/2026", "", "", "", {}, p, 300 },
            { "cliente", 2, "", "", "C2", "", "", {},
                { clave("000100000003X"), clave("000100000004X") }, 700 },
            { "cliente en blanco", 0, "", "", "   ", "", "", {}, p, 300 },
            { "cliente con apostrofe", 2, "", "", "O'Brien", "", "", {}, {}, 0 },
            { "matricula", 0, "", "", "", "BBB222", "", {}, { clave("000200000002X") }, 200 },
            { "top", 2, "", "", "", "", "2", {}, {}, -1 },
            { "top sin numero", 2, "", "", "", "", "x", {}, todas, 1500 },
            // A row limit that is no whole number (the window refuses it
            // before a load) never limits a load to its first digits.
            { "top con decimales", 2, "", "", "", "", "2,5", {}, todas, 1500 },
            { "tecnicos", 0, "", "", "", "", "", { "   2" }, { clave("000200000002X") }, 200 },
        };
        for (const QString &motor : prueba::motores())
            for (const Caso &c : casos)
                QTest::newRow(qPrintable(motor + QLatin1Char(':') + QLatin1String(c.nombre)))
                    << motor << c.estado << QString::fromUtf8(c.desde)
                    << QString::fromUtf8(c.hasta) << QString::fromUtf8(c.cliente)
                    << QString::fromUtf8(c.matricula) << QString::fromUtf8(c.top) << c.tecnicos
                    << c.claves << c.total;
    }
    // Each filter alone, over the fixture; cancelled orders and other
    // voucher types never come.
    void filtros()
    {
        QFETCH(QString, motor);
        QFETCH(int, estado);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, cliente);
        QFETCH(QString, matricula);
        QFETCH(QString, top);
        QFETCH(QStringList, tecnicos);
        QFETCH(QStringList, claves);
        QFETCH(double, total);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        FiltroOrdenes f;
        f.estado = estado;
        f.fechaDesde = desde;
        f.fechaHasta = hasta;
        f.cliente = cliente;
        f.matricula = matricula;
        f.top = top;
        f.tecnicos = tecnicos;
        const ResultadoOrdenes r = LeeOrdenes(f);
        QVERIFY(!r.error);
        // The case names no sort column, so which two orders come is left open and just their
        // number is compared. Returning here also skips the key list, which is empty for this case
        // and would not match.
        if (total < 0) { // a row limit: as many orders as it says
            QCOMPARE(r.ordenes, 2);
            return;
        }
        QCOMPARE(clavesDe(r), claves);
        QCOMPARE(r.ordenes, claves.size());
        QCOMPARE(r.total, total);
    }

    void columnas_data() { prueba::motores_data(); }
    // What the columns of an order show, and no amount for a user who may
    // not see amounts.
    void columnas()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        // An order without a stored amount: its "Importe" is blank.
        QVERIFY(ModGlobal::BaseDatos().Ejecutar(
            "UPDATE V_MV_CPTE SET IMPORTE = NULL WHERE IDCOMPROBANTE = '000100000003X'"));
        // Dates and amounts as an Argentine desktop shows them.
        const prueba::IdiomaDePrueba argentino(QLocale(QLocale::Spanish, QLocale::Argentina), true);
        // Sorting by estimated start fixes the positions used below: orders 1, 2, 3, 4 and 5 start
        // on 10, 15 and 20 March and 1 and 2 April, so they are at indexes 0 to 4.
        FiltroOrdenes f;
        f.estado = 2;
        f.ordenColumna = QStringLiteral("V_MV_CPTE.FECHAESTINICIO");
        ResultadoOrdenes r = LeeOrdenes(f);
        QCOMPARE(r.filas.size(), 5);
        QCOMPARE(r.filas.at(2).clave, clave("000100000003X"));
        // Amounts are padded on the left to fifteen characters. A NULL amount gives fifteen
        // blanks, which keeps it apart from a zero, shown as "0" at the right end of the same
        // width.
        QCOMPARE(r.filas.at(2).textos.at(ColImporte), QString(15, QLatin1Char(' ')));
        const FilaOrden &o = r.filas.at(0); // the earliest start: order 1
        QCOMPARE(o.clave, clave("000100000001X"));
        QCOMPARE(o.textos.at(ColOrden), QStringLiteral("000100000001X 0"));
        QCOMPARE(o.textos.at(ColDescMaquina), QStringLiteral("Compresor"));
        QCOMPARE(o.textos.at(ColFechaInicio), QStringLiteral("10/3/2026 08:00:00"));
        QCOMPARE(o.textos.at(ColResponsable), QStringLiteral("Ana"));
        // This text comes from the finished and invoiced condition of the order. The next column
        // shows the recorded status instead, so the two can differ, as "Pendiente" and "2
        // INICIADO" do here.
        QCOMPARE(o.textos.at(ColEstado), QStringLiteral("Pendiente"));
        // Order 1 has movements 1 and 2 with statuses 1 and 2; the later one is shown, its code
        // without the padding it is stored with.
        QCOMPARE(o.textos.at(ColCodigoEstado), QStringLiteral("2 INICIADO"));
        QVERIFY(o.estadoNegrita);
        // The COLOR column of status 2 holds the text 255 and has to come out as pure red, so red
        // is the low byte of the stored number and not the high one as in an RRGGBB value.
        QCOMPARE(o.estadoColor, QColor(255, 0, 0));
        // The amount of voucher PR 000100000090P, which order 1 names in PRCOSTO.
        QCOMPARE(o.textos.at(ColImportePRC).trimmed(), QStringLiteral("75,5"));
        // Order 1 has no voucher linked for this column, and that shows as a zero, unlike the
        // blank of an order whose own amount is NULL.
        QCOMPARE(o.textos.at(ColImportePRV), QStringLiteral("0").rightJustified(15));
        QCOMPARE(o.icono, 1);
        QVERIFY(o.negrita); // branch 0001
        QCOMPARE(o.color, QColor(0, 128, 0));
        const FilaOrden &c = r.filas.at(4); // order 5: invoiced twice, branch 0003
        QCOMPARE(c.clave, clave("000300000005X"));
        QCOMPARE(c.icono, 2);
        // Two invoices are applied to order 5, numbers 2A and 3A. It still takes up one row, as
        // the size of five above confirms, and the text names the lower number.
        QCOMPARE(c.textos.at(ColEstado), QStringLiteral("Facturada en FC 000100000002A"));
        // Its own status row comes before the later one of a task.
        QCOMPARE(c.textos.at(ColCodigoEstado), QStringLiteral("2 INICIADO"));
        QCOMPARE(c.color, QColor(255, 128, 0));
        // Index 3 is order 4. Status 3 was seeded with an empty COLOR, so its code is shown
        // without the bold that goes with a status colour.
        QCOMPARE(r.filas.at(3).textos.at(ColCodigoEstado), QStringLiteral("3 FINALIZADO"));
        QVERIFY(!r.filas.at(3).estadoNegrita);

        // The same filter is read again with amounts withheld. They have to be missing from the
        // result itself, total included, and not merely hidden in the widget, since the rows also
        // feed other uses such as the export.
        f.muestraImportes = false;
        r = LeeOrdenes(f);
        QCOMPARE(r.total, 0.0);
        // Goes over the columns from ColImporte to ColImportePRV as a continuous range, so a new
        // column placed between them would have to be an amount too.
        for (const FilaOrden &fila : r.filas)
            for (int col = ColImporte; col <= ColImportePRV; ++col)
                QVERIFY(fila.textos.at(col).isEmpty());
        QTreeWidget lista;
        InicializaListV(nullptr, &lista, false);
        RestauraColumnas(&lista, false);
        // Compares in both directions: the amount columns have to be hidden and the others have to
        // stay visible.
        for (int col = 0; col < lista.columnCount(); ++col)
            QCOMPARE(lista.isColumnHidden(col), EsColumnaImporte(col));
        QLabel total;
        // A text put in beforehand, so that the empty label below proves that the load cleared it
        // and not that nobody wrote to it.
        total.setText(QStringLiteral("x"));
        QCOMPARE(CargaOrdenes(&lista, f, &total), 5);
        QVERIFY(total.text().isEmpty());

        // The list draws in Times New Roman 8.25 or its metric twin, bold
        // rows included.
        const QStringList serif { QStringLiteral("Times New Roman"),
            QStringLiteral("Liberation Serif") };
        QCOMPARE(lista.font().pointSizeF(), 8.25);
        // QFontInfo reports the family really drawn after font matching, where QFont::family()
        // would just repeat the name asked for. That is why either of the two names is accepted.
        QVERIFY2(serif.contains(QFontInfo(lista.font()).family()),
            qPrintable(QFontInfo(lista.font()).family()));
        const QFont fila = lista.topLevelItem(0)->font(ColOrden);
        QVERIFY(fila.bold()); // branch 0001
        QVERIFY(serif.contains(QFontInfo(fila).family()));
        QCOMPARE(fila.pointSizeF(), 8.25);
    }

    void textosRegionales_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("formato"); // the short date the regional check settled
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("miles");
        // "Fh.Carga", "Fh.Inicio", "Importe", "Importe PRC", the total, a total below 1
        QTest::addColumn<QStringList>("esperados");
        // The total checks 1234.5 + 200 + 300 + 400 + 500 = 2634.5. It is written without
        // thousands grouping, unlike the row's amount, and 0.5 has no zero before the decimal
        // symbol. In the second format the year still comes out with four digits although the
        // pattern says yy.
        for (const QString &m : prueba::motores()) {
            QTest::addRow("%s dd/MM/yyyy, coma decimal", qPrintable(m))
                << m << QStringLiteral("dd/MM/yyyy") << QStringLiteral(",")
                << QStringLiteral(".")
                << QStringList { "09/03/2026", "10/03/2026 08:00:00", "1.234,50", "75,5",
                       "2634,50", ",50" };
            QTest::addRow("%s d/M/yy, punto decimal", qPrintable(m))
                << m << QStringLiteral("d/M/yy") << QStringLiteral(".") << QStringLiteral(",")
                << QStringList { "9/3/2026", "10/3/2026 08:00:00", "1,234.50", "75.5", "2634.50",
                       ".50" };
        }
    }
    // Dates and amounts in the workstation's own forms, as the other lists
    // show theirs: the short date with the time when it is not midnight, the
    // amounts with its symbols, a budget's amount as a plain number.
    void textosRegionales()
    {
        QFETCH(QString, motor);
        QFETCH(QString, formato);
        QFETCH(QString, decimal);
        QFETCH(QString, miles);
        QFETCH(QStringList, esperados);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        // A load date at midnight has to be shown without a time, while the start date of the same
        // order keeps its 08:00:00. The amount passes a thousand so that the grouping symbol
        // appears.
        QVERIFY(s.Ejecutar("UPDATE V_MV_CPTE SET FECHA = '2026-03-09 00:00:00', IMPORTE = 1234.5 "
                           "WHERE IDCOMPROBANTE = '000100000001X'"));
        const ModGlobal::ConfiguracionRegional regional = ModGlobal::Regional();
        const QString formatoAntes = ModGlobal::FormatoFechaSistema;
        // The regional settings are process globals and a failed QCOMPARE returns from the
        // function at once, so they are put back by a guard and not by statements at the end.
        const auto vuelve = qScopeGuard([&] {
            ModGlobal::Regional() = regional;
            ModGlobal::FormatoFechaSistema = formatoAntes;
        });
        ModGlobal::FormatoFechaSistema = formato;
        ModGlobal::Regional().SimboloDecimal = decimal;
        ModGlobal::Regional().SimboloMiles = miles;
        FiltroOrdenes f;
        f.estado = 2;
        f.ordenColumna = QStringLiteral("V_MV_CPTE.FECHAESTINICIO");
        const ResultadoOrdenes r = LeeOrdenes(f);
        QVERIFY(!r.error);
        const FilaOrden &o = r.filas.at(0); // order 1, the earliest start
        QCOMPARE(o.clave, clave("000100000001X"));
        // TextoTotal() gives a label of six characters followed by the amount in a field of
        // fifteen, as the size check at the end confirms; mid(6) drops the label. Collecting the
        // texts in one list makes a failure show the index of the wrong one.
        const QStringList textos { o.textos.at(ColFechaCarga), o.textos.at(ColFechaInicio),
            o.textos.at(ColImporte).trimmed(), o.textos.at(ColImportePRC).trimmed(),
            TextoTotal(r.total).mid(6).trimmed(), TextoTotal(0.5).mid(6).trimmed() };
        QCOMPARE(textos, esperados);
        QCOMPARE(o.textos.at(ColFechaFin), QString()); // none stored
        QCOMPARE(TextoTotal(r.total).size(), 6 + 15);
    }

    void exportadaEnCadaEscritorio_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("escritorio");
        QTest::addColumn<QString>("mostrado"); // the amount as the list shows it
        // The separators are written as escapes because several look alike: a narrow no-break
        // space for fr_FR, a typographic apostrophe for de_CH, a no-break space for ru_RU, and the
        // Arabic thousands and decimal signs for ar_EG, whose digits are still expected as 0 to 9.
        for (const QString &m : prueba::motores()) {
            const auto fila = [&](const char *escritorio, const char *mostrado) {
                QTest::addRow("%s %s", qPrintable(m), escritorio)
                    << m << QString::fromLatin1(escritorio) << QString::fromUtf8(mostrado);
            };
            fila("fr_FR", "5\u202F734,56");
            fila("de_CH", "5\u2019734.56");
            fila("ru_RU", "5\u00A0734,56");
            fila("ar_EG", "5\u066C734\u066B56");
            fila("es_AR", "5.734,56");
            fila("en_US", "5,734.56");
        }
    }
    // On any desktop the order list shows its amounts grouped as the
    // desktop groups thousands, and its workbook holds the amount shown, a
    // number another program adds and sorts, never the text; its dates the
    // dates shown; its codes (the order, the machine) the texts shown.
    void exportadaEnCadaEscritorio()
    {
        QFETCH(QString, motor);
        QFETCH(QString, escritorio);
        QFETCH(QString, mostrado);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        // Kept to ten-thousandths, shown to hundredths (half to even).
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        QVERIFY(s.IniciarTransaccion());
        // 5734.565 lies exactly between two hundredths: rounding half to even gives 5734.56,
        // rounding half up would give 5734.57. The machine code 0001 would lose its zeros if the
        // workbook took it for a number.
        QVERIFY(s.Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 5734.565, FECHA = '2026-03-09 "
                           "00:00:00', CODIGOMANT = '0001' WHERE IDCOMPROBANTE = '000100000001X'"));
        QVERIFY(s.ConfirmarTransaccion());
        const prueba::IdiomaDePrueba idioma(QLocale(escritorio), true);
        FiltroOrdenes f;
        f.estado = 2;
        const ResultadoOrdenes r = LeeOrdenes(f);
        QVERIFY(!r.error);
        QTreeWidget lista;
        lista.setColumnCount(ColumnasOT);
        LlenaLista(&lista, r, f);
        // The order is looked up by the key kept in the first column's user data, because no sort
        // column is set here and the test should not depend on its position. The index found also
        // gives the row in the sheet.
        int fila = -1;
        for (int i = 0; i < lista.topLevelItemCount(); ++i) {
            if (lista.topLevelItem(i)->data(0, Qt::UserRole).toString()
                == clave("000100000001X"))
                fila = i;
        }
        QVERIFY(fila >= 0);
        QCOMPARE(lista.topLevelItem(fila)->text(ColImporte).trimmed(), mostrado);

        const ModExportarExcel::Grilla g = ModExportarExcel::DeListaParaLibro(&lista, false);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("ordenes.xlsx");
        QVERIFY(ModExportarExcel::EscribeLibro(ruta, g, QString(), QString(), QDateTime()));
        const auto hoja = prueba::LeeHoja(ruta);
        // Finds the sheet cell of a list column. Columns of width 50 or less are left out of the
        // sheet, so the sheet column is the number of wider columns before the one asked for.
        // Sheet rows count from 1 and the first holds the headings, so list row 0 is sheet row 2.
        // The letter is built from a single character, which reaches as far as column Z.
        const auto celdaDe = [&](int columnaLista) {
            int columna = 0; // of the sheet
            for (int c = 0; c < columnaLista; ++c)
                columna += g.anchos.value(c) > 50 ? 1 : 0;
            return hoja.value(QString(QChar('A' + columna)) + QString::number(fila + 2));
        };
        // The cell type "n" shows that a number was stored; a text that merely looks like 5734.56
        // would have the type "s" expected of the codes below.
        QCOMPARE(celdaDe(ColImporte).tipo, QStringLiteral("n"));
        QCOMPARE(celdaDe(ColImporte).numero(), 5734.56);
        QVERIFY(prueba::EsFechaDeLibro(celdaDe(ColFechaCarga), QDate(2026, 3, 9).startOfDay()));
        for (int c : { ColOrden, ColMaquina }) {
            QCOMPARE(celdaDe(c).tipo, QStringLiteral("s"));
            QCOMPARE(celdaDe(c).valor, lista.topLevelItem(fila)->text(c).trimmed());
        }
        QCOMPARE(celdaDe(ColMaquina).valor, QStringLiteral("0001"));
    }

    void agrupadas_data() { prueba::motores_data(); }
    // The grouped view with a status filter keeps every order of that
    // status under its account's header.
    void agrupadas()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        FiltroOrdenes f;
        f.estado = 2;
        f.agrupar = true;
        // Given with blanks around it and without the padding of the stored code "   2", so the
        // filter has to normalise what it receives before comparing.
        f.codigoEstado = QStringLiteral(" 2 ");
        const ResultadoOrdenes r = LeeOrdenes(f);
        // Order 5 qualifies through its own status 2; its later task row with status 1 does not
        // count. The total is 100 + 500.
        QCOMPARE(clavesDe(r), QStringList({ clave("000100000001X"), clave("000300000005X") }));
        QCOMPARE(r.total, 600.0);
        QStringList vista;
        for (const FilaOrden &o : r.filas)
            vista << o.textos.at(ColOrden);
        // Account C2 keeps its header although neither of its orders, 3 and 4, has this status.
        // The rows are thus header, order 1, header, header, order 5, which fixes the indexes 1
        // and 4 used below.
        QCOMPARE(vista,
            QStringList({ "*C1/0000*", "000100000001X 0", "*C2/0000*", "*C3/0000*",
                "000300000005X 0" }));
        QCOMPARE(r.filas.at(0).textos.at(ColAsunto), QStringLiteral("***"));
        const FilaOrden &maestra = r.filas.at(1);
        // Built from the schedule row of order 1: Total_Repeticiones 1 of Repeticiones 3, Cada 2,
        // Frecuencia M.
        QCOMPARE(maestra.textos.at(ColRepeticion), QStringLiteral("1 de 3 Cada 2 Mes/es"));
        QCOMPARE(maestra.textos.at(ColOrigen), QStringLiteral("000100000001X"));
        QVERIFY(maestra.repeticionNegrita);
        // An order without a schedule row says so and gives its own number as its origin.
        QCOMPARE(r.filas.at(4).textos.at(ColRepeticion), QStringLiteral("Sin repeticiones"));
        QCOMPARE(r.filas.at(4).textos.at(ColOrigen), QStringLiteral("000300000005X"));
        QSet<QString> cabeceras;
        // A header must appear once per account. The comma expression is there because
        // QSet::insert() returns an iterator, while QVERIFY needs a bool.
        for (const FilaOrden &o : r.filas)
            if (o.cabecera)
                QVERIFY(!cabeceras.contains(o.clave) && (cabeceras.insert(o.clave), true));

        // In the list the rows keep the statement's order.
        QTreeWidget lista;
        InicializaListV(nullptr, &lista, true);
        // The return value counts the two orders; the tree holds five items, since the three
        // headers are rows as well.
        QCOMPARE(CargaOrdenes(&lista, f), 2);
        QCOMPARE(lista.topLevelItemCount(), 5);
        QCOMPARE(lista.topLevelItem(4)->data(0, Qt::UserRole).toString(),
            clave("000300000005X"));
        // With sorting enabled the tree would rearrange the rows by a column's text and separate
        // the orders from the header they belong to.
        QVERIFY(!lista.isSortingEnabled());
    }

    void contenido_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("claves");
        struct Caso
        {
            const char *nombre;
            const char *texto;
            QStringList claves;
        };
        // The first four cases find their text in four different tables: tasks, supplies,
        // observations and the order itself. "art-77" also shows that case is ignored. "0%" and
        // "_" hold the wildcards of LIKE: unescaped, "_" would match every order with some text,
        // whereas it has to match none. " urgente" finds nothing because the stored word follows
        // an apostrophe, so the leading blank has to be searched for and not trimmed away.
        const Caso casos[] = {
            { "codigo de tarea", "ZQ9", { clave("000100000003X") } },
            { "codigo de articulo", "art-77", { clave("000200000002X") } },
            { "observacion con apostrofe", "'urgente'", { clave("000100000004X") } },
            { "nombre", "psil", { clave("000300000005X") } },
            { "porcentaje literal", "0%", { clave("000100000001X") } },
            { "subrayado literal", "_", {} },
            { "blanco delante", " urgente", {} },
            { "solo blancos: sin busqueda", "   ",
                { clave("000100000001X"), clave("000100000003X"), clave("000100000004X"),
                    clave("000200000002X"), clave("000300000005X") } },
        };
        for (const QString &motor : prueba::motores())
            for (const Caso &c : casos)
                QTest::newRow(qPrintable(motor + QLatin1Char(':') + QLatin1String(c.nombre)))
                    << motor << QString::fromUtf8(c.texto) << c.claves;
    }
    // "Contiene el texto" inside the list load, and the search of one order.
    void contenido()
    {
        QFETCH(QString, motor);
        QFETCH(QString, texto);
        QFETCH(QStringList, claves);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        FiltroOrdenes f;
        f.estado = 2;
        f.contenido = texto;
        QCOMPARE(clavesDe(LeeOrdenes(f)), claves);
        // A text of blanks means no search in the list load, so there is no match to confirm order
        // by order and the second half does not apply.
        if (texto.trimmed().isEmpty())
            return;
        // The search of a single order has to agree with the list load; mid(4, 13) cuts the bare
        // number out of the key. The number checked afterwards is not in the fixture and has to
        // give false.
        for (const QString &c : claves)
            QVERIFY(ExisteContenido(c.mid(4, 13), texto));
        QVERIFY(!ExisteContenido(QStringLiteral("000900000009X"), texto));
    }

    void consultasAcotadas_data() { prueba::motores_data(); }
    // A load costs the same statements with five orders or fifty.
    void consultasAcotadas()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        FiltroOrdenes f;
        f.estado = 2;
        f.agrupar = true;
        // The added orders are named "Casa", so this text finds each of them, and the content
        // search and the grouping are both part of the cost measured.
        f.contenido = QStringLiteral("a");
        // The connection's counter keeps growing, so the cost of a load is the difference between
        // two readings.
        quint64 antes = s.SentenciasEjecutadas();
        const int pocas = LeeOrdenes(f).ordenes;
        const quint64 conPocas = s.SentenciasEjecutadas() - antes;
        // Runs from 10 to 54, which makes 45 orders numbered 000100000010X onwards, clear of the
        // fixture's numbers. ANULADA is written as 0 because an order with a NULL flag, such as
        // order 7, is not listed.
        for (int i = 10; i < 55; ++i)
            QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, "
                                              "IDCOMPLEMENTO, NOMBRE, ANULADA, FINALIZADA, "
                                              "IDTECNICO, PRCOSTO) VALUES ('OT', ?, 0, "
                                              "'Casa', 0, 0, '   1', '000100000090P')"),
                { QStringLiteral("0001%1X").arg(i, 8, 10, QLatin1Char('0')) }));
        // Read again here because the inserts above have raised the counter too.
        antes = s.SentenciasEjecutadas();
        QCOMPARE(LeeOrdenes(f).ordenes, pocas + 45);
        QCOMPARE(s.SentenciasEjecutadas() - antes, conPocas);
        // Equal counts alone would also pass with a constant but large number of statements, so
        // the number itself has a ceiling.
        QVERIFY(conPocas <= 2);
    }

    void planConTecnico_data() { prueba::motores_data(); }
    // With technicians ticked the pending orders are read through the index by
    // technician, not by walking every pending order to find theirs.
    void planConTecnico()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        // A company's orders: twenty technicians, one order in ten pending,
        // and the engine's statistics of them, as a working database has.
        QVERIFY(s.IniciarTransaccion());
        // Rows with i divisible by 10 are pending, 200 in all. Technicians run from 1 to 20
        // through i % 20 + 1, padded to four characters as the codes are stored, so i = 0 gives "
        // 1". The pending ones fall to technicians 1 and 11, a hundred each. Branch 0099 keeps the
        // numbers away from the fixture's.
        for (int i = 0; i < 2000; ++i)
            QVERIFY(s.Ejecutar(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, "
                                              "IDCOMPLEMENTO, NOMBRE, ANULADA, FINALIZADA, "
                                              "IDTECNICO, PRCOSTO) VALUES ('OT', ?, 0, 'Casa', 0, ?, ?, "
                                              "'000100000090P')"),
                { QStringLiteral("0099%1X").arg(i, 8, 10, QLatin1Char('0')), i % 10 == 0 ? 0 : 1,
                    QStringLiteral("%1").arg(i % 20 + 1, 4) }));
        QVERIFY(s.ConfirmarTransaccion());
        // The planner chooses by its statistics. Without fresh ones after this bulk load it could
        // still judge the table tiny and prefer another way of reading it.
        QVERIFY(s.Ejecutar(QStringLiteral("ANALYZE V_MV_CPTE")));
        FiltroOrdenes f; // the tab's defaults
        // One technician and two are tried apart, because a condition on several values may be
        // planned differently from one on a single value.
        for (const QStringList &tecnicos :
            { QStringList { QStringLiteral("   1") },
                QStringList { QStringLiteral("   1"), QStringLiteral("   3") } }) {
            f.tecnicos = tecnicos;
            // Takes the statement and its values without running them, so the plan examined is
            // that of the list's own query and not of a copy kept in the test.
            const ConsultaOrdenes c = ArmaConsultaOrdenes(f);
            const QString plan = prueba::PlanDeConsulta(s, c.sql, c.valores);
            // The index name is compared without regard to case because PostgreSQL folds unquoted
            // names to lower case.
            QVERIFY2(plan.contains(QLatin1String("IX_V_MV_CPTE_TECNICO"), Qt::CaseInsensitive),
                qPrintable(plan));
        }
    }

    void detenida_data() { prueba::motores_data(); }
    // Stopped from the progress window: the rows read so far are listed and
    // the total stays empty.
    void detenida()
    {
        QFETCH(QString, motor);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        FiltroOrdenes f;
        f.estado = 2;
        int pasos = 0;
        // The callback's result says whether to go on: it returns true four times and false on the
        // fifth call. The number of orders read is checked as a range, so the test does not fix
        // how many orders are read between two calls.
        const ResultadoOrdenes r = LeeOrdenes(f, [&] { return ++pasos < 5; });
        QVERIFY(r.detenida);
        QVERIFY(r.ordenes > 0 && r.ordenes < 5);
        QTreeWidget lista;
        InicializaListV(nullptr, &lista, true);
        QLabel total;
        // Passing the partial result on shows that the rows already read reach the tree, while a
        // sum over part of the orders is not presented as the total.
        LlenaLista(&lista, r, f, &total);
        QCOMPARE(lista.topLevelItemCount(), r.filas.size());
        QVERIFY(total.text().isEmpty());
    }

    void cargaFallida_data()
    {
        QTest::addColumn<QString>("motor");
        QTest::addColumn<int>("respuesta");
        for (const QString &motor : prueba::motores()) {
            QTest::addRow("%s reintentar", qPrintable(motor)) << motor << int(vb::vbRetry);
            QTest::addRow("%s ignorar", qPrintable(motor)) << motor << int(vb::vbIgnore);
            QTest::addRow("%s abortar", qPrintable(motor)) << motor << int(vb::vbAbort);
        }
    }
    // A read that fails goes to the error dialog instead of leaving the rows
    // of the last load: Retry reads again (the fault mended meanwhile),
    // Ignore lists nothing, Abort stops; the total stays empty but after a
    // whole load.
    void cargaFallida()
    {
        QFETCH(QString, motor);
        QFETCH(int, respuesta);
        prueba::BaseDePrueba b(motor);
        REQUIERE_BASE(b);
        QVERIFY(abre(b));
        QTemporaryDir temporal;
        qputenv("TEMP", "x");
        qputenv("TMP", temporal.path().toUtf8());
        ClsBaseDatos &s = ModGlobal::BaseDatos();
        FiltroOrdenes f;
        f.estado = 2;
        QTreeWidget lista;
        InicializaListV(nullptr, &lista, true);
        QLabel total;
        // A successful load first, so that the list and the label hold something which the failing
        // load has to replace.
        const int todas = CargaOrdenes(&lista, f, &total);
        QVERIFY(todas > 0);
        // What CargaOrdenes() has to return: the whole count after Retry, 0 after Ignore and -1
        // after Abort.
        const int listadas
            = respuesta == vb::vbRetry ? todas : respuesta == vb::vbIgnore ? 0 : -1;

        // Renaming the table makes the next read fail on either engine while keeping its rows, so
        // that a retry can find them again.
        QVERIFY(s.Ejecutar("ALTER TABLE V_MV_CPTE RENAME TO V_MV_CPTE_FUERA"));
        // Answers the error dialog, mending the table before a retry.
        class Operador : public prueba::AvisosGuionados
        {
        public:
            ClsBaseDatos *base = nullptr;
            int MsgBox(const QString &texto, int botones, const QString &titulo) override
            {
                // The base class records the dialog and takes the queued answer. The table has to
                // be back before this returns, since the list reads again as soon as it receives
                // Retry.
                const int r = AvisosGuionados::MsgBox(texto, botones, titulo);
                if (r == vb::vbRetry)
                    base->Ejecutar("ALTER TABLE V_MV_CPTE_FUERA RENAME TO V_MV_CPTE");
                return r;
            }
        } operador;
        operador.base = &s;
        operador.respuestas << respuesta;
        QCOMPARE(CargaOrdenes(&lista, f, &total), listadas);
        // A single dialog: the retried read must succeed without a second one, and the other two
        // answers must not lead to another attempt.
        QCOMPARE(operador.mostrados.size(), 1);
        QVERIFY(operador.mostrados.first().texto.startsWith("Ha ocurrido el Siguiente Error ("));
        QCOMPARE(operador.mostrados.first().botones, vb::vbAbortRetryIgnore | vb::vbCritical);
        int ordenes = 0;
        for (int i = 0; i < lista.topLevelItemCount(); ++i)
            ordenes += lista.topLevelItem(i)->text(ColOrden).isEmpty() ? 0 : 1;
        // After Abort the expected count is -1 but the list cannot hold fewer than zero orders,
        // hence the qMax.
        QCOMPARE(ordenes, qMax(listadas, 0));
        // The label is expected to be empty after Abort alone; with Retry and with Ignore the load
        // runs to its end and writes a total.
        QCOMPARE(total.text().isEmpty(), listadas < 0);
        // The operator has already renamed the table back on Retry; after the other answers it is
        // still away and is restored here.
        if (respuesta != vb::vbRetry)
            QVERIFY(s.Ejecutar("ALTER TABLE V_MV_CPTE_FUERA RENAME TO V_MV_CPTE"));
    }

    void criterios_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<bool>("recarga");
        // Titles match without regard to case or surrounding blanks. The three dates turn into the
        // database column to sort by and ask for a reload, while "Cliente" keeps its title and is
        // sorted in place. "Serie" is not a known criterion: the previous one, "antes", stays, but
        // a reload is still asked for.
        QTest::newRow("propia") << " cliente " << "Cliente" << false;
        QTest::newRow("fecha de carga") << "Fh.Carga" << "V_MV_CPTE.FECHA" << true;
        QTest::newRow("inicio") << "FH.INICIO" << "V_MV_CPTE.FECHAESTINICIO" << true;
        QTest::newRow("fin") << "Fh. Fin" << "V_MV_CPTE.FECHAESTFIN" << true;
        QTest::newRow("otra") << "Serie" << "antes" << true;
    }
    // The header click's sort criterion and whether it reloads.
    void criterios()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, criterio);
        QFETCH(bool, recarga);
        // Starts as the opposite of what is expected, so the test fails if the function leaves the
        // flag untouched.
        bool r = !recarga;
        QCOMPARE(CriterioDeColumna(titulo, QStringLiteral("antes"), &r), criterio);
        QCOMPARE(r, recarga);
    }

    void fechasDeFiltro_data()
    {
        QTest::addColumn<QString>("fechaCorta");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("fecha");
        // The first two rows read the same text as 5 March and as 3 May, depending on the short
        // date alone. The row with points shows that the separator need not be that of the format,
        // and a text that is no date has to give an invalid QDate.
        QTest::newRow("dia primero") << "dd/MM/yyyy" << "05/03/2026" << QDate(2026, 3, 5);
        QTest::newRow("mes primero") << "MM/dd/yyyy" << "05/03/2026" << QDate(2026, 5, 3);
        QTest::newRow("mes primero, dia 16") << "M/d/yyyy" << "12/16/2026" << QDate(2026, 12, 16);
        QTest::newRow("puntos") << "dd/MM/yyyy" << "15.03.2026" << QDate(2026, 3, 15);
        QTest::newRow("no es fecha") << "dd/MM/yyyy" << "32/13/2026" << QDate();
    }
    // A date box of the tab is read in the workstation's order of day and
    // month, as every typed date is.
    void fechasDeFiltro()
    {
        QFETCH(QString, fechaCorta);
        QFETCH(QString, texto);
        QFETCH(QDate, fecha);
        const ModGlobal::ConfiguracionRegional regional = ModGlobal::Regional();
        ModGlobal::Regional().FechaCorta = fechaCorta;
        const QDate leida = FechaDeFiltro(texto);
        // Put back before the comparison and not after it, because a failing QCOMPARE leaves the
        // function at once and the changed setting would remain.
        ModGlobal::Regional() = regional;
        QCOMPARE(leida, fecha);
    }

    void disposicionIni()
    {
        ModGlobal::ClaveMaquina = QStringLiteral("PC|USUARIO");
        const QString archivo = QLatin1String(ModGlobal::ArchivoIniPrograma);
        ClsArchivoIni &ini = ModGlobal::ArchivoIni();
        QTreeWidget vacia;
        vacia.setColumnCount(0);
        QListWidget tecnicos;
        // An entry holds the name, fifty blanks that push the code out of sight, and the
        // four-character code. The whole text is also the INI key under which its tick is stored,
        // as checked further down.
        auto *t = new QListWidgetItem(QStringLiteral("Ana") + QString(50, QLatin1Char(' '))
                + QStringLiteral("   1"),
            &tecnicos);
        t->setCheckState(Qt::Checked);
        // No work-order columns: nothing but the options is written.
        GrabaListasIni(&vacia, &tecnicos, QStringLiteral("Cliente"), true, &vacia, nullptr);
        // "-" is the default returned for a missing key, which tells a key that was not written
        // from one stored with an empty value.
        QCOMPARE(ini.LeeValor(archivo, ModGlobal::ClaveMaquina, QStringLiteral("ColumnOrder"),
                     QStringLiteral("-")),
            QStringLiteral("-"));

        QTreeWidget lista;
        lista.resize(1000, 400);
        InicializaListV(nullptr, &lista, true);
        lista.setColumnWidth(ColAsunto, 150);
        // Moves the customer to the first visual place, which pushes the order number to the
        // second. Positions are stored counting from 1, hence the "1" and "2" expected below.
        lista.header()->moveSection(ColCliente, 0);
        QTreeWidget np;
        np.setHeaderLabels({ QStringLiteral("Nota de Pedido"), QStringLiteral("Asunto") });
        GrabaListasIni(&lista, &tecnicos, QStringLiteral("V_MV_CPTE.FECHA"), true, &np, nullptr);
        // Widths are stored as pixels times 15, so 150 pixels become 2250. Code that reads them
        // back has to divide by the same factor.
        QCOMPARE(ini.LeeValor(archivo, QStringLiteral("LongDiario"), QStringLiteral("Asunto")),
            QString::number(150 * 15));
        QCOMPARE(ini.LeeValor(archivo, QStringLiteral("PosDiario"), QStringLiteral("Cliente")),
            QStringLiteral("1"));
        QCOMPARE(ini.LeeValor(archivo, QStringLiteral("PosDiario"), QStringLiteral("Orden Trabajo")),
            QStringLiteral("2"));
        QCOMPARE(ini.LeeValor(archivo, QStringLiteral("LongDiario"), QStringLiteral("Serie"),
                     QStringLiteral("-")),
            QStringLiteral("-"));
        QVERIFY(ModGlobal::ConvierteBooleano(
            ini.LeeValor(archivo, ModGlobal::ClaveMaquina, t->text()), true));
        QCOMPARE(ini.LeeValor(archivo, ModGlobal::ClaveMaquina, QStringLiteral("ColumnOrder")),
            QStringLiteral("V_MV_CPTE.FECHA"));
        QCOMPARE(ini.LeeValor(archivo, ModGlobal::ClaveMaquina, QStringLiteral("NPColumnOrder")),
            QStringLiteral("V_MV_CPTE.FECHA"));
        QCOMPARE(ini.LeeValor(archivo, ModGlobal::ClaveMaquina, QStringLiteral("MostrarNPTodas")),
            QStringLiteral("1"));
        // Checks just that a width was stored for the second list, whose keys carry the prefix NP
        // and so stay apart from those of the work orders.
        QVERIFY(!ini.LeeValor(archivo, QStringLiteral("NPLongDiario"),
                        QStringLiteral("Notas de Pedido"))
                     .isEmpty());
    }

    // Each cell's font and text colour as the row asks: bold and the
    // branch's colour over the order's columns, bold subject to origin for
    // the master order of a schedule, the status code in its own colour (or
    // black when it has a code and no colour of its own).
    void estilosDeFila_data()
    {
        QTest::addColumn<bool>("negrita");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("repeticion");
        QTest::addColumn<QColor>("estado"); // invalid: the status has no colour
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("cabecera");
        const QColor azul(0, 0, 160), rojo(200, 0, 0);
        QTest::newRow("plain order, status code") << false << QColor() << false << QColor()
                                                  << "PEND" << false;
        QTest::newRow("plain order, no status code") << false << QColor() << false << QColor()
                                                     << "" << false;
        QTest::newRow("branch bold and coloured, status colour")
            << true << azul << false << rojo << "PEND" << false;
        QTest::newRow("branch coloured, status code black") << false << azul << false << QColor()
                                                            << "PEND" << false;
        QTest::newRow("master of a schedule") << false << QColor() << true << QColor() << ""
                                              << false;
        QTest::newRow("group header") << true << QColor() << false << QColor() << "" << true;
    }
    // Builds a row by hand without a database, has LlenaLista() draw it and works out for each
    // cell the font and colour it should have from the same flags.
    void estilosDeFila()
    {
        QFETCH(bool, negrita);
        QFETCH(QColor, color);
        QFETCH(bool, repeticion);
        QFETCH(QColor, estado);
        QFETCH(QString, codigo);
        QFETCH(bool, cabecera);
        FilaOrden o;
        o.cabecera = cabecera;
        o.clave = QStringLiteral("  OT1 0");
        // Texts exist for the columns before ColEspaciador, although the tree has ColumnasOT of
        // them. The cells from the spacer on must stay without a style, which enOrden expresses
        // below.
        for (int c = 0; c < ColEspaciador; ++c)
            o.textos << QStringLiteral("t%1").arg(c);
        o.textos[ColCodigoEstado] = codigo;
        o.negrita = negrita;
        o.color = color;
        o.repeticionNegrita = repeticion;
        o.estadoNegrita = estado.isValid();
        o.estadoColor = estado;
        ResultadoOrdenes r;
        // Two equal rows: the second is compared with the expected styles and the first is changed
        // by the test at the end. Grouping keeps them in the order given.
        r.filas = { o, o };
        QTreeWidget lista;
        lista.setColumnCount(ColumnasOT);
        FiltroOrdenes f;
        f.agrupar = true;
        LlenaLista(&lista, r, f);
        QCOMPARE(lista.topLevelItemCount(), 2);
        const QTreeWidgetItem *item = lista.topLevelItem(1);
        for (int c = 0; c < ColumnasOT; ++c) {
            const bool enOrden = c < ColEspaciador;
            const bool esCodigo = c == ColCodigoEstado;
            // Three reasons make a cell bold: the whole row, the columns from ColAsunto to
            // ColOrigen of a schedule's master, and a status code with its own colour. For the
            // master row without other marks, that range is bold and the order number is not.
            const bool bold = enOrden
                && (negrita || (repeticion && c >= ColAsunto && c <= ColOrigen)
                    || (esCodigo && estado.isValid()));
            const QVariant fuente = item->data(c, Qt::FontRole);
            // A plain cell must carry no font at all, not merely one that is not bold, so that it
            // follows the font of the list.
            QCOMPARE(fuente.isValid(), bold);
            if (bold)
                QCOMPARE(fuente.value<QFont>(), [&] {
                    QFont n = lista.font();
                    n.setBold(true);
                    return n;
                }());
            // The first rule that applies wins: the status's own colour, then black for a code
            // without one, then the branch's colour. A blue branch with the code "PEND" therefore
            // shows the code in black and the other columns in blue. An invalid colour means the
            // cell must have no brush.
            QColor esperado;
            if (esCodigo && estado.isValid())
                esperado = estado;
            else if (esCodigo && !cabecera && !codigo.isEmpty())
                esperado = Qt::black;
            else if (enOrden)
                esperado = color;
            const QVariant pincel = item->data(c, Qt::ForegroundRole);
            QCOMPARE(pincel.isValid(), esperado.isValid());
            if (esperado.isValid())
                QCOMPARE(pincel.value<QBrush>().color(), esperado);
        }
        // What a caller sets on a cell itself stays.
        lista.topLevelItem(0)->setForeground(ColCliente, QBrush(Qt::green));
        QCOMPARE(lista.topLevelItem(0)->foreground(ColCliente).color(), QColor(Qt::green));
    }

    // The rows sorted on a column in the order the server lists them in
    // (case ignored, accents after the letters, "ñ" after "n"), whatever the
    // desktop's locale; texts equal but for case in the order read; and again
    // so once a caller has changed a text.
    void ordenDeFilas_data()
    {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<int>("columna");
        QTest::newRow("no criterion: the order's column") << QString() << int(ColOrden);
        QTest::newRow("customer") << QStringLiteral("Cliente") << int(ColCliente);
    }
    void ordenDeFilas()
    {
        QFETCH(QString, criterio);
        QFETCH(int, columna);
        // Each entry tries one rule: an empty text, a leading blank, "10" against "9" compared as
        // text, accents, "ñ", and texts that differ in case alone. "Alfa", "alfa" and "Alfa" are
        // at places 1, 2 and 7 and have to keep that sequence.
        const QStringList textos = { QStringLiteral("beta"), QStringLiteral("Alfa"),
            QStringLiteral("alfa"), QStringLiteral("\u00c1lamo"), QString(), QStringLiteral("10"),
            QStringLiteral("9"), QStringLiteral("Alfa"), QStringLiteral(" Zeta"),
            QStringLiteral("\u00f1and\u00fa"), QStringLiteral("oso"), QStringLiteral("nube"),
            QStringLiteral("alamo"), QStringLiteral("zapata"), QStringLiteral("Zapata") };
        // The order, on any desktop: "ñandú" after "nube" and before "oso",
        // "Álamo" right after "alamo".
        const QStringList ordenados = { QString(), QStringLiteral(" Zeta"), QStringLiteral("10"),
            QStringLiteral("9"), QStringLiteral("alamo"), QStringLiteral("\u00c1lamo"),
            QStringLiteral("Alfa"), QStringLiteral("alfa"), QStringLiteral("Alfa"),
            QStringLiteral("beta"), QStringLiteral("nube"), QStringLiteral("\u00f1and\u00fa"),
            QStringLiteral("oso"), QStringLiteral("zapata"), QStringLiteral("Zapata") };
        const prueba::IdiomaDePrueba turco(QLocale(QLocale::Turkish, QLocale::Turkey));
        ResultadoOrdenes r;
        for (int i = 0; i < textos.size(); ++i) {
            FilaOrden o;
            // The position read goes into the key, so that two rows with the same text, such as
            // the two "Alfa", can still be told apart when their sequence is checked.
            o.clave = QStringLiteral("  OT%1 0").arg(i);
            for (int c = 0; c < ColEspaciador; ++c)
                o.textos << QStringLiteral("t%1").arg(c);
            o.textos[columna] = textos[i];
            r.filas << o;
        }
        QTreeWidget lista;
        InicializaListV(nullptr, &lista, true);
        FiltroOrdenes f;
        f.ordenColumna = criterio;
        LlenaLista(&lista, r, f);
        QCOMPARE(lista.topLevelItemCount(), textos.size());

        // Compares the tree with what the given texts should produce and returns an empty string,
        // or a description of the first difference. It does not use QVERIFY inside, because that
        // macro returns without a value and would leave the lambda, not the test.
        auto comprueba = [&](const QStringList &entrada) {
            QList<int> esperado;
            for (int i = 0; i < entrada.size(); ++i)
                esperado << i;
            // Sorts positions and not texts. Being stable, it leaves equal texts in the order
            // read, which is what the tree is held to through the keys.
            std::stable_sort(esperado.begin(), esperado.end(), [&](int a, int b) {
                return tarvisol::db::ComparaOrdenTexto(entrada[a], entrada[b]) < 0;
            });
            for (int i = 0; i < esperado.size(); ++i) {
                const QTreeWidgetItem *item = lista.topLevelItem(i);
                if (item->text(columna) != entrada[esperado[i]]
                    || item->data(0, Qt::UserRole).toString()
                        != r.filas[esperado[i]].clave)
                    return QStringLiteral("row %1: %2 (%3)")
                        .arg(i)
                        .arg(item->text(columna), item->data(0, Qt::UserRole).toString());
            }
            // Each row compares with every other as its text does, whether
            // the row's own texts or a caller's.
            for (int i = 0; i < lista.topLevelItemCount(); ++i) {
                // Goes over every pair in both directions, and each item against itself. The
                // item's operator< compares on the tree's current sort column, so this holds as
                // long as that is the column under test.
                for (int j = 0; j < lista.topLevelItemCount(); ++j) {
                    const QTreeWidgetItem *a = lista.topLevelItem(i);
                    const QTreeWidgetItem *b = lista.topLevelItem(j);
                    if ((*a < *b)
                        != (tarvisol::db::ComparaOrdenTexto(a->text(columna), b->text(columna)) < 0))
                        return QStringLiteral("%1 < %2").arg(a->text(columna), b->text(columna));
                }
            }
            return QString();
        };
        QString falla = comprueba(textos);
        QVERIFY2(falla.isEmpty(), qPrintable(falla));
        QStringList vistos;
        for (int i = 0; i < lista.topLevelItemCount(); ++i)
            vistos << lista.topLevelItem(i)->text(columna);
        // comprueba() relies on the same comparison function as the list and would not notice a
        // mistake in it; the order written out by hand does.
        QCOMPARE(vistos, ordenados);

        // A caller's own text sorts as shown.
        QTreeWidgetItem *primero = nullptr;
        for (int i = 0; i < lista.topLevelItemCount(); ++i) {
            if (lista.topLevelItem(i)->data(0, Qt::UserRole).toString() == r.filas[0].clave)
                primero = lista.topLevelItem(i);
        }
        QVERIFY(primero);
        // Row 0 held "beta" and now has to move ahead of "alamo". If the list kept a sort key made
        // from the first text, the row would stay in its old place.
        primero->setText(columna, QStringLiteral("AAA"));
        // Asks for the sort explicitly, so the check does not depend on whether the change of text
        // alone rearranges the tree.
        lista.sortItems(columna, Qt::AscendingOrder);
        QStringList cambiados = textos;
        // Replaces the same entry in the expected input, so that the positions, and with them the
        // keys, still refer to the rows of the result.
        cambiados[0] = QStringLiteral("AAA");
        falla = comprueba(cambiados);
        QVERIFY2(falla.isEmpty(), qPrintable(falla));
    }
};

// The widgets need a QApplication, which this macro creates before running the tests. The moc
// output is included below because the Q_OBJECT class is declared in a .cpp and no header brings
// it in.
QTEST_MAIN(TestListaOrdenes)
#include "tst_listaordenes.moc"
